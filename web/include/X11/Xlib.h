// The X types the page's glx.h names; there is no X server behind them.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

typedef struct QuorvelNoDisplay Display;
typedef unsigned long Window;

int XFlush(Display* display);

#ifdef __cplusplus
}
#endif
