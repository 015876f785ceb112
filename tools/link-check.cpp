// Linked with one whole layer library: the link fails if the layer uses a symbol from above.
int main() { return 0; }
