// Handing freed heap pages back after window resizes.
//
// On every resize the GL driver drops the window's colour and depth buffers and allocates new ones
// at the next frame. The C library keeps the freed pages for later use, and a player who resizes
// often would see the program's resident memory climb to the largest mix of sizes it has seen.
#pragma once

// Arms a one-shot timer; when it fires and no later resize has come in the meantime (a drag of the
// window frame sends dozens), the free heap pages are returned to the system.
// Where the C library offers no way to return pages, nothing happens.
void scheduleHeapTrim();
