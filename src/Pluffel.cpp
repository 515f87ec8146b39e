#include "Unit1.h"
#include "toolkit/application.h"
#include "toolkit/program.h"

int main() {
    return toolkit::RunProgram("pluffel", [] {
        toolkit::Application().Initialize();
        toolkit::Application().SetTitle("Pluffel");
        toolkit::Application().CreateForm<TForm1>();
        toolkit::Application().Run();
    });
}
