#include "LinkConversation.h"

void OpenPortForConversation(ISerialPort& port, ILinkUser& user) {
    port.Close();
    port.SetPort(user.PortName());
    port.Open();
    port.ClearBuffer(true, true);
}

void ClosePortAfterConversation(ISerialPort& port, ILinkUser& user) {
    // The upload's "E" is written just before this: it must be out before the line is reset.
    port.Drain();
    port.Close();
    user.SetProgressPosition(0);
}

void TStoppableClock::Pause(int ms) {
    if (FStop.Requested())
        throw ELinkStopped();
    FClock.PauseOrStop(ms, FStop);
    if (FStop.Requested())
        throw ELinkStopped();
}
