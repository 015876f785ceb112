#pragma once
// Web pages opened outside the game (the store page for a rating, the privacy page).
// Only the addresses the content lists are ever opened, and only https ones: a link
// the game builds or reads from anywhere else is refused, so a tampered value can
// never send the player somewhere unexpected.
//
// The local backend keeps the allowed addresses and hands an accepted one to the
// platform's opener (the window's browser call, when there is a window); it records
// every address it opened.

#include <functional>
#include <string>
#include <vector>

namespace pf {

class LinkService {
  public:
    virtual ~LinkService() = default;
    // True when the address was accepted and handed on.
    virtual bool Open(const std::string& url) = 0;

    static LinkService& Get();                // never null
    static void Install(LinkService* links);  // null puts the local backend back
};

class LocalLinks : public LinkService {
  public:
    // An https address without spaces or control characters and with a host.
    static bool IsSafeHttps(const std::string& url);

    // Replaces the allowed list; addresses that are not safe https ones are left out.
    void Allow(const std::vector<std::string>& urls);
    bool Open(const std::string& url) override;

    // Opens an accepted address on the platform; none (headless): accepted and recorded only.
    std::function<bool(const std::string&)> opener;
    std::vector<std::string> opened;

  private:
    std::vector<std::string> allowed_;
};

}  // namespace pf
