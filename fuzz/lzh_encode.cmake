veneer_fuzz(lzh_encode SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/lzh_encode.cpp
            DEPS veneer::compression)
