veneer_fuzz(lzrw1_decompress_block SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/lzrw1_decompress_block.cpp
            DEPS veneer::compression)
