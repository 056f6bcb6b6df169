/*
 * Takes the pauses of the records left and multiplies them by the slowdown measured since the
 * first Start; a later Start changes only the total.
 */
#include "TimeLeft.h"

#include <algorithm>
#include <cmath>

void TTimeLeft::Start(int total, int done, long long nowMs) {
    if (FTotal < 0) {
        FDoneAtStart = done;
        FStartMs = nowMs;
    }
    FTotal = std::max(total, 0);
}

long long TTimeLeft::EstimateMs(int done, long long nowMs) const {
    if (FTotal < 0)
        return -1;
    const int left = std::max(FTotal - done, 0);
    const int doneSinceStart = done - FDoneAtStart;
    double stretch = 1.0;
    // With 100 ms pacing, 10 records in 2000 ms stretch by 2.0.
    if (doneSinceStart > 0 && FPacingPerRecordMs > 0)
        stretch = std::max(1.0, double(nowMs - FStartMs) / (doneSinceStart * FPacingPerRecordMs));
    return std::llround(left * FPacingPerRecordMs * stretch);
}
