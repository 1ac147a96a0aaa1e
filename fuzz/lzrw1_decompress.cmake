veneer_fuzz(lzrw1_decompress SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/lzrw1_decompress.cpp
            DEPS veneer::compression)
