// Start-up; the window is not built yet.
#include <iostream>

int main() {
    std::cout << "Quillon\n";
    return 0;
}
