# The product: class library, runtime core, objects, media and script libraries. One static
# library, because the runtime core and the script libraries call each other.
lvx_collect_sources(LVX_PRODUCT_SOURCES
  classlib/foundation classlib/services engine core objects media script/app script/objects script/system)
add_library(lvx_product STATIC ${LVX_PRODUCT_SOURCES} ${PROJECT_SOURCE_DIR}/cmake/product_anchor.cpp
            ${PROJECT_BINARY_DIR}/generated/ArchivePasswordData.cpp)
target_include_directories(lvx_product PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(lvx_product PUBLIC lvx_platform)
lvx_precompile(lvx_product)
lvx_embed_lua(lvx_product core script)
lvx_unity(lvx_product)
