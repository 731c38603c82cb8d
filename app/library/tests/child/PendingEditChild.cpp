// A program with the library store open on $XDG_DATA_HOME's library: it selects one script,
// edits it, says "ready" on its standard output and waits in its event loop for whatever ends
// it. Arguments: the script's id and the edited text.

#include <QCoreApplication>

#include <cstdio>

#include "quillaro/librarybrowser/LibraryStore.h"
#include "quillaro/librarybrowser/QuitOnSignals.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <script id> <text>\n", argv[0]);
        return 2;
    }
    QCoreApplication application(argc, argv);
    quillaro::QuitOnSignals quitOnSignals;
    quillaro::LibraryStore store(quillaro::ScriptLibrary::standard());
    store.setSelection(std::string(argv[1]));
    store.edit(argv[2]);
    std::printf("ready\n");
    std::fflush(stdout);
    return application.exec();
}
