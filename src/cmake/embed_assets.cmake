# Compiles a folder of files into a library holding a sorted, Brotli-compressed asset table.
# A missing folder gives an empty table, so the program and its tests still build.

add_executable(girandel_embed_assets ${CMAKE_CURRENT_LIST_DIR}/../tools/embed_assets.cpp)
target_link_libraries(girandel_embed_assets PRIVATE PkgConfig::BROTLI)
# The generator runs at build time on the build machine; sanitizers would only slow it down.
target_compile_options(girandel_embed_assets PRIVATE -fno-sanitize=all)
target_link_options(girandel_embed_assets PRIVATE -fno-sanitize=all)

function(girandel_embed_assets target dir namespace)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS LIST_DIRECTORIES false "${dir}/*")
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}_table.cpp")
  add_custom_command(
    OUTPUT "${out}"
    COMMAND girandel_embed_assets "${dir}" "${out}" "${namespace}"
    DEPENDS girandel_embed_assets ${files}
    COMMENT "Embedding the assets of ${dir}"
    VERBATIM)
  add_library(${target} STATIC "${out}")
  target_link_libraries(${target} PUBLIC girandel_platform)
endfunction()
