veneer_fuzz(lzh_decompress SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/lzh_decompress.cpp
            DEPS veneer::compression)
