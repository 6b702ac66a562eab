// Keeps the product library non-empty while folders are still being filled.
namespace lvx_detail {
int productAnchor() { return 0; }
}  // namespace lvx_detail
