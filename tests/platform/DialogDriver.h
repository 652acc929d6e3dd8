#pragma once

// Drives the modal dialogs a test raises: steps run one after another on timer ticks, each against
// the dialog on top once it is on the screen, while the code under test waits in ShowModal. A dialog
// still open a while after the steps ran out, or one that never shows or answers, is ended (and the
// driver says so), so no test ever hangs.

#include "platform/GuiInput.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/timer.h>

#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

class DialogDriver : public wxTimer, public wxModalDialogHook
{
public:
    // A step answers true when it is done; false runs it again on the next tick.
    using Step = std::function<bool(wxDialog& top)>;

    explicit DialogDriver(std::vector<Step> steps) : mSteps(std::move(steps))
    {
        Register();
        Start(5);
    }
    ~DialogDriver() override
    {
        Stop();
        Unregister();
    }

    // A step that acts once on the top dialog when it is of the type; any other dialog waits.
    template <class Dialog>
    static Step On(std::function<void(Dialog&)> act)
    {
        return [act](wxDialog& top) {
            auto* dialog = dynamic_cast<Dialog*>(&top);
            if (!dialog)
                return false;
            act(*dialog);
            return true;
        };
    }

    size_t StepsDone() const { return mNext; }
    // A dialog had to be ended by the driver.
    bool TimedOut() const { return mTimedOut; }
    // Every dialog that opened, in order.
    std::vector<wxDialog*> opened;

    void Notify() override
    {
        if (mOpen.empty())
            return;
        wxDialog& top = *mOpen.back();
        // Counted since the last step or dialog: these bounds only end a dialog that never shows or
        // never answers, however slow the machine.
        if (++mTicks > 24000)
        {
            mTimedOut = true;
            End(top);
            return;
        }
        if (!IsOnScreen(top))
            return;
        if (mNext < mSteps.size())
        {
            if (mSteps[mNext](top))
            {
                ++mNext;
                mTicks = 0;
            }
            return;
        }
        // The last step's click or key may still be on its way.
        if (++mTicksAfterSteps > 2000)
        {
            mTimedOut = true;
            End(top);
        }
    }

    // Native message boxes are on the screen without wx knowing: ask the toolkit.
    static bool IsOnScreen(wxDialog& dialog)
    {
        GtkWidget* widget = dialog.GetHandle();
        return widget && gtk_widget_get_mapped(widget);
    }

    // Clicks the window as the user would, at its centre or at a point of its own. The press and
    // release go through the toolkit's event queue to the window itself, not through the shared
    // pointer: GUI tests run side by side on one display.
    static void Click(wxWindow* window, wxPoint at = wxDefaultPosition) { Click(window->GetHandle(), at); }
    // The same for a widget of the toolkit's own, such as a button of its file chooser.
    static void Click(GtkWidget* widget, wxPoint at = wxDefaultPosition)
    {
        GdkWindow* target = GTK_IS_BUTTON(widget) ? gtk_button_get_event_window(GTK_BUTTON(widget))
                                                  : gtk_widget_get_window(widget);
        if (!target)
            return;
        GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(target)));
        const int x = at == wxDefaultPosition ? gdk_window_get_width(target) / 2 : at.x;
        const int y = at == wxDefaultPosition ? gdk_window_get_height(target) / 2 : at.y;
        int rootX = 0;
        int rootY = 0;
        gdk_window_get_root_coords(target, x, y, &rootX, &rootY);
        for (GdkEventType type : {GDK_ENTER_NOTIFY, GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE})
        {
            GdkEvent* event = gdk_event_new(type);
            if (type == GDK_ENTER_NOTIFY)
            {
                event->crossing.window = GDK_WINDOW(g_object_ref(target));
                event->crossing.send_event = TRUE;
                event->crossing.time = GDK_CURRENT_TIME;
                event->crossing.x = x;
                event->crossing.y = y;
                event->crossing.x_root = rootX;
                event->crossing.y_root = rootY;
                event->crossing.mode = GDK_CROSSING_NORMAL;
                event->crossing.detail = GDK_NOTIFY_NONLINEAR;
            }
            else
            {
                event->button.window = GDK_WINDOW(g_object_ref(target));
                event->button.send_event = TRUE;
                event->button.time = GDK_CURRENT_TIME;
                event->button.x = x;
                event->button.y = y;
                event->button.x_root = rootX;
                event->button.y_root = rootY;
                event->button.button = 1;
                event->button.state = type == GDK_BUTTON_RELEASE ? GDK_BUTTON1_MASK : 0;
            }
            gdk_event_set_device(event, pointer);
            gdk_event_put(event);
            gdk_event_free(event);
        }
    }

    // Types a key into the dialog as the keyboard would, through the toolkit's event queue.
    static void Type(wxDialog& dialog, int key)
    {
        guint keyval;
        switch (key)
        {
        case WXK_RETURN:
            keyval = GDK_KEY_Return;
            break;
        case WXK_ESCAPE:
            keyval = GDK_KEY_Escape;
            break;
        default:
            keyval = gdk_unicode_to_keyval(guint32(key));
            break;
        }
        GuiInput::Key(&dialog, keyval);
    }

protected:
    int Enter(wxDialog* dialog) override
    {
        mOpen.push_back(dialog);
        opened.push_back(dialog);
        mTicks = 0;
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override
    {
        for (auto it = mOpen.begin(); it != mOpen.end(); ++it)
            if (*it == dialog)
            {
                mOpen.erase(it);
                break;
            }
    }

private:
    static void End(wxDialog& dialog)
    {
        GtkWidget* widget = dialog.GetHandle();
        if (widget && GTK_IS_DIALOG(widget))
            gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_CANCEL);
        else if (dialog.IsModal())
            dialog.EndModal(wxID_CANCEL);
    }

    std::vector<Step> mSteps;
    std::vector<wxDialog*> mOpen;
    size_t mNext = 0;
    int mTicks = 0;
    int mTicksAfterSteps = 0;
    bool mTimedOut = false;
};
