/*
 * Passes the command line to `launch`, whose result becomes the exit status.
 */
#include "quillaro/shell/Launch.h"

int main(int argc, char** argv) { return quillaro::launch(argc, argv); }
