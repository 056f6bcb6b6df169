#pragma once
// Opening and closing the port around a conversation with the receiver's loader.

#include "ILinkUser.h"
#include "ISerialPort.h"

// Closes a port an earlier conversation may have left open, opens the chosen one and
// empties both directions.
void OpenPortForConversation(ISerialPort& port, ILinkUser& user);

// Lets every written byte leave, closes the port and puts the progress bar back to 0. Failures that end a conversation
// at once skip this: the port stays open and the bar keeps its place until the next one.
void ClosePortAfterConversation(ISerialPort& port, ILinkUser& user);
