/* The release's version, for both binaries' version resources and for
   scripts/release, which names the zip after it. */
#pragma once

#define VEL_VERSION_WORDS 1, 0, 1, 0
#define VEL_VERSION_TEXT "1.0.1"
#define VEL_PRODUCT_NAME "Vellorin文件批量更名"
