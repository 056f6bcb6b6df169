#include "TimerPrecision.h"

// timeapi.h needs the types of windows.h.
#include <windows.h>

#include <timeapi.h>

// Windows sleeps in steps of the system tick (15.6 ms unless someone asked for less): ask for
// 1 ms while the link needs it.
TimerPrecision::TimerPrecision() {
    FSaved = timeBeginPeriod(1) == TIMERR_NOERROR ? 1 : -1;
}

TimerPrecision::~TimerPrecision() {
    if (FSaved == 1)
        timeEndPeriod(1);
}
