// tonvale: the real-time signal generator.
#include "generator_app/tonvale_app.h"

int main(int argc, char** argv) {
    AfxSetCommandLine(argc, argv);
    CTonvaleApp app;
    return AfxWinMain();
}
