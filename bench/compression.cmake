# The codecs of the compressed stream container against zlib and lz4 on the same bytes.
if(LZ4_FOUND AND ZLIB_FOUND)
  veneer_bench(compression SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/compression_bench.cpp
               DEPS veneer::compression veneer::support PkgConfig::LZ4 ZLIB::ZLIB)
endif()
