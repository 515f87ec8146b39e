// Layouts of test forms, linked in from tests/unit/layouts: each one but the first names one thing
// its form does not publish or the reader does not know.

#include "toolkit/form.h"
#include "toolkit/label.h"
#include "toolkit/sysutils.h"
#include "toolkit/timer.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Base of the forms below. They share its fields and handlers, so what differs from one error case
// to the next is the layout and not the form.
class TProbeForm : public toolkit::TForm {
public:
    using TForm::TForm;
    toolkit::TLabel* lbProbe = nullptr;
    toolkit::TTimer* tmProbe = nullptr;
    // Counted up by the label's click and by the timer alike, as the layout binds ProbeClick to
    // both.
    int clicks = 0;
    std::vector<int> pressedAt;

    void ProbeClick(toolkit::TObject*) { ++clicks; }
    void ProbeMouseDown(toolkit::TObject*, toolkit::TMouseButton, toolkit::TShiftState, int x, int) {
        pressedAt.push_back(x);
    }
    // The fields are announced while still null; reading a layout then fills those it names. The
    // names given here are what the layout's text is matched against, so renaming a member needs
    // the same change in the layouts.
    void Publish(toolkit::Publication& publication) override {
        publication.Field("lbProbe", lbProbe);
        publication.Field("tmProbe", tmProbe);
        publication.Handler("ProbeClick", this, &TProbeForm::ProbeClick);
        publication.Handler("ProbeMouseDown", this, &TProbeForm::ProbeMouseDown);
    }
};

// The reader finds a layout by the class name alone.
class TUnpublishedFieldForm final : public TProbeForm {
    using TProbeForm::TProbeForm;
};
class TUnknownClassForm final : public TProbeForm {
    using TProbeForm::TProbeForm;
};
class TWrongFieldClassForm final : public TProbeForm {
    using TProbeForm::TProbeForm;
};
class TUnknownPropertyForm final : public TProbeForm {
    using TProbeForm::TProbeForm;
};
class TUnknownFormPropertyForm final : public TProbeForm {
    using TProbeForm::TProbeForm;
};
class TUnpublishedHandlerForm final : public TProbeForm {
    using TProbeForm::TProbeForm;
};
class TWrongHandlerKindForm final : public TProbeForm {
    using TProbeForm::TProbeForm;
};
class TMouseHandlerKindForm final : public TProbeForm {
    using TProbeForm::TProbeForm;
};
// Has no layout linked in, for the test that expects EResNotFound.
class TWithoutLayoutForm final : public TProbeForm {
    using TProbeForm::TProbeForm;
};

TEST(ProbeLayout, BuildsAndBindsEverythingItNames) {
    const auto form = toolkit::CreateLoadedForm<TProbeForm>();
    ASSERT_NE(form->lbProbe, nullptr);
    ASSERT_NE(form->tmProbe, nullptr);
    EXPECT_EQ(form->lbProbe->Parent(), form.get());
    EXPECT_EQ(form->lbProbe->Caption(), "Probe");
    EXPECT_EQ(form->lbProbe->Left(), 10);
    EXPECT_EQ(form->tmProbe->Interval(), 50);
    // The handlers are called directly, so the test needs neither a mouse nor the 50 milliseconds
    // of the timer. Click and timer give two clicks, and the press at x 7 gives the one entry in
    // pressedAt.
    form->lbProbe->OnClick(form->lbProbe);
    form->tmProbe->OnTimer()(form->tmProbe);
    form->lbProbe->OnMouseDown(form->lbProbe, toolkit::TMouseButton::mbLeft, {}, 7, 8);
    EXPECT_EQ(form->clicks, 2);
    EXPECT_EQ(form->pressedAt, std::vector<int>{7});
}

struct ErrorCase {
    const char* name;
    std::function<void()> load;
    // Each of these has to occur somewhere in the message; the wording around them is left open.
    std::vector<std::string> named;
};

std::ostream& operator<<(std::ostream& out, const ErrorCase& c) {
    return out << c.name;
}

// Puts off the loading until the test body runs it inside its try block; loading while the table
// is built would throw outside any test. It also hides the form's type, so that one table can hold
// them all.
template <class Form> std::function<void()> Loading() {
    return [] { toolkit::CreateLoadedForm<Form>(); };
}

class LayoutErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(LayoutErrorTest, IsAReadErrorNamingWhatIsWrong) {
    try {
        GetParam().load();
        // Reached only when nothing was thrown; without it a layout that reads without error would
        // pass. An exception of another type is not caught here and fails the test as well.
        ADD_FAILURE() << "the layout was read";
    } catch (const toolkit::EReadError& error) {
        const std::string message = error.what();
        for (const std::string& name : GetParam().named)
            EXPECT_NE(message.find(name), std::string::npos) << message << "\ndoes not name " << name;
    }
}

// A wrong class for a field must name three things: the field, the class in the layout and the
// class the form declares. A handler of the wrong kind must name both the method and the event.
INSTANTIATE_TEST_SUITE_P(
    Layouts, LayoutErrorTest,
    ::testing::Values(
        ErrorCase{"UnpublishedControl", Loading<TUnpublishedFieldForm>(), {"lbStranger"}},
        ErrorCase{"UnknownClass", Loading<TUnknownClassForm>(), {"TButton"}},
        ErrorCase{"FieldOfAnotherClass", Loading<TWrongFieldClassForm>(), {"lbProbe", "TImage", "TLabel"}},
        ErrorCase{"UnknownProperty", Loading<TUnknownPropertyForm>(), {"WordWrap", "TLabel"}},
        ErrorCase{"UnknownFormProperty", Loading<TUnknownFormPropertyForm>(), {"Scaled"}},
        ErrorCase{"UnpublishedHandler", Loading<TUnpublishedHandlerForm>(), {"ProbeDblClick"}},
        ErrorCase{"MouseHandlerForTimer", Loading<TWrongHandlerKindForm>(), {"ProbeMouseDown", "OnTimer"}},
        ErrorCase{"NotifyHandlerForMouse", Loading<TMouseHandlerKindForm>(), {"ProbeClick", "OnMouseDown"}}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// A different exception from the one for a faulty layout, so a caller can tell "not there" from
// "not readable".
TEST(MissingLayout, IsAResourceError) {
    EXPECT_THROW(toolkit::CreateLoadedForm<TWithoutLayoutForm>(), toolkit::EResNotFound);
}

} // namespace
