// The channel editor: the application object runs start-up and the message loop.

#include "TApplication.h"

int main(int argc, char* argv[]) {
    TApplication application(argc, argv);
    return application.Run();
}
