#include "TimerPrecision.h"

#ifdef __linux__
#include <sys/prctl.h>
#endif

// Linux lets a sleeping thread wake up to 50 us late by default; 1 us keeps 1 ms pauses at 1 ms.
TimerPrecision::TimerPrecision() {
#ifdef __linux__
    FSaved = prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
    if (FSaved >= 0)
        prctl(PR_SET_TIMERSLACK, 1000UL, 0, 0, 0);
#endif
}

TimerPrecision::~TimerPrecision() {
#ifdef __linux__
    if (FSaved >= 0)
        prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(FSaved), 0, 0, 0);
#endif
}
