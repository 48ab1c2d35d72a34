# Animation timing with a fake 32-bit tick near its wrap and at a large uptime.
quorvel_test(unit_timewrap SOURCES timewrap_test.cpp LIBS studio modelwriter LABELS unit)
