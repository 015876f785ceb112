/*
 * Checks web addresses against a fixed form and a list before they reach the platform. Allow must
 * run before Open can accept anything, since the list starts empty; Open then wants an exact
 * match, so even a different query is refused.
 */
#include "services/LinkService.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace pf {

namespace {
LocalLinks g_local;
LinkService* g_links = &g_local;
}  // namespace

LinkService& LinkService::Get() {
    return *g_links;
}
void LinkService::Install(LinkService* links) {
    g_links = links ? links : &g_local;
}

bool LocalLinks::IsSafeHttps(const std::string& url) {
    constexpr std::string_view scheme = "https://";
    if (url.size() <= scheme.size() || url.size() > 2048 || url.compare(0, scheme.size(), scheme) != 0)
        return false;
    // Unsigned, because bytes above 0x7f could be negative as a plain char and would fail the
    // first test.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f || c == '"' || c == '\\' || c == '<' || c == '>') return false;
    // A host must follow the scheme: not empty, not a user name with a password trick.
    const std::string rest = url.substr(scheme.size());
    // The host ends at the first /, ? or #, so `site/page?x` gives `site`. An @ after that point
    // is allowed.
    const std::string host = rest.substr(0, rest.find_first_of("/?#"));
    return !host.empty() && host.find('@') == std::string::npos && host.front() != '.' && host.front() != ':';
}

void LocalLinks::Allow(const std::vector<std::string>& urls) {
    allowed_.clear();
    for (const std::string& u : urls)
        if (IsSafeHttps(u)) allowed_.push_back(u);
}

bool LocalLinks::Open(const std::string& url) {
    if (!IsSafeHttps(url) || std::find(allowed_.begin(), allowed_.end(), url) == allowed_.end()) {
        Log::Warning(
            Str("links: refused to open an address the content does not list (", url.size(), " characters)"));
        return false;
    }
    if (opener && !opener(url)) {
        Log::Warning("links: the system could not open " + url);
        return false;
    }
    Log::Info("links: opened " + url);
    opened.push_back(url);
    return true;
}

}  // namespace pf
