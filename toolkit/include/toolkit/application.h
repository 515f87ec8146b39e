#pragma once

#include "toolkit/dialogs.h"
#include "toolkit/form.h"

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace toolkit {

class ApplicationState;
struct PlatformEvent;

// The application object: one per process, reached through Application(). It owns the forms and
// runs the one message loop, which sleeps until the next event or timer deadline.
class TApplication {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    TApplication();
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // Opens the display, fonts and audio. Throws EDisplayError when no display can be opened.
    void Initialize();
    bool Initialized() const;
    // Closes the forms and everything Initialize opened; the application can then start again.
    void Shutdown();

    const std::string& Title() const { return title_; }
    void SetTitle(std::string title);

    // Creates a form from its layout; the first one created is the main form.
    template <class T> T* CreateForm() {
        T* form = CreateLoadedForm<T>().release();
        AdoptForm(std::unique_ptr<TForm>(form));
        return form;
    }
    TForm* MainForm() const;

    // Shows the main form and handles messages until it is closed.
    void Run();
    // Handles every message that is waiting and every timer that is due, then paints; never waits.
    void ProcessMessages();
    // Waits for the next message or timer deadline and handles it.
    void HandleMessage();
    void Terminate();
    bool Terminated() const { return terminated_; }

    // The box an exception escaping an event handler gets; the program goes on.
    void ShowException(const std::exception& error);
    DialogPresenter& Dialogs();
    std::unique_ptr<DialogPresenter> SetDialogPresenter(std::unique_ptr<DialogPresenter> presenter);

    Clock SetClock(Clock clock);
    std::chrono::steady_clock::time_point Now() const;

    // A modal box takes the mouse from every form.
    void CancelMouseCapture();

private:
    friend class ApplicationState;

    void AdoptForm(std::unique_ptr<TForm> form);
    void Dispatch(const PlatformEvent& event);
    void FireTimers();
    void PaintWindows();

    std::string title_;
    bool terminated_ = false;
    std::unique_ptr<ApplicationState> state_;
};

TApplication& Application();

} // namespace toolkit
