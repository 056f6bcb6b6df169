#include "LinkConversation.h"

void OpenPortForConversation(ISerialPort& port, ILinkUser& user) {
    port.Close();
    port.SetPort(user.PortName());
    port.Open();
    port.ClearBuffer(true, true);
}

void ClosePortAfterConversation(ISerialPort& port, ILinkUser& user) {
    port.Close();
    user.SetProgressPosition(0);
}
