#include "pdf_report/leafrend_main.h"

int main(int argc, char** argv) {
    return LeafrendMain(argc, argv);
}
