// A program with the fault its argument names, built with the project's sanitizers, for the test that
// the program environment gives them an exit code of their own: "use-after-free", "overflow" or
// "leak". Without a fault named it ends with 1, as the game does after an error.
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

int* Leaked() {
    return new int(7);
}

} // namespace

int main(int argc, char** argv) {
    const char* fault = argc > 1 ? argv[1] : "";
    if (std::strcmp(fault, "use-after-free") == 0) {
        int* freed = new int(5);
        delete freed;
        volatile int seen = *freed;
        std::printf("%d\n", seen);
    } else if (std::strcmp(fault, "overflow") == 0) {
        volatile int big = INT_MAX;
        volatile int sum = big + argc;
        std::printf("%d\n", sum);
    } else if (std::strcmp(fault, "leak") == 0) {
        volatile int* kept = Leaked();
        kept = nullptr;
        std::printf("%p\n", static_cast<void*>(const_cast<int*>(kept)));
    }
    return 1;
}
