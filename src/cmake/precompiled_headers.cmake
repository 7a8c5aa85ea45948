# The heaviest headers, parsed once per target instead of once in each of its files: nlohmann/json
# (app/command_args.h brings it into almost every file of the program and its tests), GoogleTest
# and GTK. Only targets of many files gain from it.

function(girandel_precompile target)
  if(TARGET ${target})
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()

girandel_precompile(girandel_app <nlohmann/json.hpp>)
girandel_precompile(girandel_platform_gtk <nlohmann/json.hpp> <gtk/gtk.h>)
foreach(tests girandel_native_tests girandel_video_tests)
  girandel_precompile(${tests} <nlohmann/json.hpp> <gtest/gtest.h>)
endforeach()
