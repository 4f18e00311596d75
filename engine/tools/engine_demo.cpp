#include "engine/engine_demo.h"

int main(int argc, char** argv) {
    return EngineDemoMain(argc, argv);
}
