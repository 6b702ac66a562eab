// The entry of a layer's link check program (cmake/LayerLinkCheck.cmake); it is built, never run.
int main() { return 0; }
