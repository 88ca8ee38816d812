# talvoren_layer_headers(TARGET LAYER): gives TARGET, the library or program of src/LAYER, the
# include root of that layer's headers. Each root holds nothing but a link named LAYER to
# src/LAYER, so "LAYER/name.h" is spelled as in the sources, and it goes PUBLIC: a target sees
# its own root and those of the libraries it links, which are the layers below it. An include
# the layering forbids then finds no file and does not compile.
function(talvoren_layer_headers target layer)
  set(root ${CMAKE_BINARY_DIR}/layer_headers/${layer})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${layer} ${root}/${layer} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
  # Coverage, debug information and assert messages name the headers where they are, in src/.
  target_compile_options(${target} PUBLIC
                         -ffile-prefix-map=${root}/${layer}=${CMAKE_SOURCE_DIR}/src/${layer})
endfunction()
