# Stored forms holding image lists, cells and controls with feature items; the stored images and
# the feature parameter blocks on their own.
veneer_fuzz(form_images SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/form_images.cpp
            DEPS veneer::framework veneer::resources veneer::support)
