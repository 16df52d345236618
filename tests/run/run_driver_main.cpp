// run_driver [--keep-list] PROGRAM_FOLDER OUTPUT_FOLDER SOURCE...
// Converts the sources with the engine, ticking it every 10 ms until the run
// ends; the tests kill it on purpose in the middle. With --keep-list it
// keeps the list in the user's state folder, as the windows do.

#include <chrono>
#include <string>
#include <thread>

#include "conversion_engine.h"
#include "recording_window.h"

int main(int argc, char* argv[]) {
    const bool keepList = argc > 1 && std::string(argv[1]) == "--keep-list";
    if (keepList) {
        --argc;
        ++argv;
    }
    if (argc < 4) return 2;
    quillon::test::RecordingWindow window;
    window.folderChoice = argv[2];
    quillon::ConversionEngine engine(window);
    engine.Open(std::string(argv[1]) + "quillon", std::string());
    if (keepList) engine.Restore();
    for (int i = 3; i < argc; ++i) engine.AddVideo(argv[i]);
    window.ClickConvert(engine);
    while (engine.RunActive()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        window.Tick(engine);
    }
    engine.Close();
    return 0;
}
