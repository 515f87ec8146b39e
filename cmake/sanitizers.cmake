if(PLUFFEL_SANITIZE)
    add_compile_options(-fsanitize=${PLUFFEL_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
    add_link_options(-fsanitize=${PLUFFEL_SANITIZE})
endif()
