// Entry point: the app itself, and the commands a user runs beside it.
#include "app/AppMain.h"

int main(int argc, char **argv) {
    return app::run(argc, argv);
}
