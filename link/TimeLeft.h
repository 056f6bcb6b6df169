#pragma once
// How long the rest of a transfer will take: the pauses the protocol takes for each record left
// (nothing can make a record quicker), stretched by how much slower than those pauses the records
// have come so far. Shared by the editor's progress window and qdstool's progress line.

class TTimeLeft {
public:
    explicit TTimeLeft(double pacingPerRecordMs) : FPacingPerRecordMs(pacingPerRecordMs) {}

    // The total is known (the receiver announced it, or the image's header holds it): the
    // records begin now, with done of them already there.
    void Start(int total, int done, long long nowMs);
    bool Started() const { return FTotal >= 0; }
    int Total() const { return FTotal; }
    // The time left once done records are there, in ms; -1 before Start.
    long long EstimateMs(int done, long long nowMs) const;

private:
    const double FPacingPerRecordMs;
    int FTotal = -1;
    int FDoneAtStart = 0;
    long long FStartMs = 0;
};
