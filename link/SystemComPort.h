#pragma once
// The serial port the editor and qdstool use on this platform: the Win32 communications API on
// Windows, QSerialPort elsewhere.

#ifdef _WIN32
#include "ComPortWin.h"
using TSystemComPort = ComPortWin;
#else
#include "ComPort.h"
using TSystemComPort = ComPort;
#endif
