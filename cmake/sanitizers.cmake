if(VELMORA_SANITIZE AND VELMORA_SANITIZE_THREAD)
    message(FATAL_ERROR "ThreadSanitizer cannot share a build with AddressSanitizer: "
                        "use a build tree of its own for VELMORA_SANITIZE_THREAD")
endif()
if(VELMORA_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()
# For the threaded code (scripts/test-tsan).
if(VELMORA_SANITIZE_THREAD)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()
