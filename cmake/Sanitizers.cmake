# Sanitizer builds. KX_SANITIZE: AddressSanitizer + UndefinedBehaviorSanitizer; KX_TSAN:
# ThreadSanitizer; KX_FUZZ: the libFuzzer targets (clang), everything built with ASan+UBSan
# and the fuzzer's coverage instrumentation. KX_SANITIZED is set when any of them is on.
option(KX_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(KX_TSAN "Build with ThreadSanitizer" OFF)
option(KX_FUZZ "Build the libFuzzer targets (clang only; implies ASan+UBSan)" OFF)

if(KX_TSAN AND (KX_SANITIZE OR KX_FUZZ))
  message(FATAL_ERROR "KX_TSAN cannot be combined with KX_SANITIZE or KX_FUZZ")
endif()
if(KX_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "KX_FUZZ needs clang (the fuzz preset uses clang-14)")
endif()

set(KX_SANITIZED OFF)
set(kx_sanitizers "")
if(KX_SANITIZE OR KX_FUZZ)
  set(kx_sanitizers address,undefined)
elseif(KX_TSAN)
  set(kx_sanitizers thread)
endif()

if(kx_sanitizers)
  set(KX_SANITIZED ON)
  set(kx_instrument ${kx_sanitizers})
  if(KX_FUZZ)
    # Coverage for the fuzzer everywhere; only the fuzz targets link the fuzzer's main.
    string(APPEND kx_instrument ",fuzzer-no-link")
  endif()
  add_compile_options(-fsanitize=${kx_instrument} -fno-omit-frame-pointer)
  # For code that must behave differently under a sanitizer runtime (no RTLD_DEEPBIND).
  add_compile_definitions(KX_SANITIZED)
  if(NOT KX_TSAN)
    add_compile_options(-fno-sanitize-recover=undefined)
  endif()
  add_link_options(-fsanitize=${kx_sanitizers})
endif()

# clang links its sanitizer runtime into executables only: a shared library of a sanitized
# clang build leaves the runtime's symbols to the program that loads it, so it cannot be
# linked with --no-undefined. gcc links its runtime into shared libraries too.
set(KX_SANITIZER_RUNTIME_IN_PROGRAM OFF)
if(KX_SANITIZED AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(KX_SANITIZER_RUNTIME_IN_PROGRAM ON)
endif()

# kx_no_undefined(target): a shared library must resolve every symbol it uses when it is
# linked, apart from the sanitizer runtime's in a clang sanitizer build.
function(kx_no_undefined target)
  if(NOT KX_SANITIZER_RUNTIME_IN_PROGRAM)
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()
