# Identity of the product: the version block of the Windows executable, the values the
# portable platform layer answers with, and the application's organisation and name.
# Included by the application build and by the cross-compiled Windows check.

set(QUARVO_VERSION 1.2.2.31)
# Reverse-domain identifier of the publisher; names the per-user data folder with the product.
set(QUARVO_COMPANY_NAME "fr.halvern")
set(QUARVO_PRODUCT_NAME "quarvo_desk")
set(QUARVO_EXECUTABLE_FILE "quarvo_desk.exe")

# quarvo_product_header(<target>): writes host/ProductInfo.h into the build folder and adds
# its folder to the target's include path (C++ and resource compiler alike).
function(quarvo_product_header target)
    string(REPLACE "." "," QUARVO_VERSION_COMMAS "${QUARVO_VERSION}")
    set(generated "${CMAKE_BINARY_DIR}/generated")
    configure_file("${CMAKE_CURRENT_FUNCTION_LIST_DIR}/ProductInfo.h.in"
                   "${generated}/host/ProductInfo.h" @ONLY)
    target_include_directories(${target} PUBLIC "${generated}")
endfunction()
