#pragma once

#include "ui/DocumentErrors.h"

#include <QString>
#include <memory>

namespace ui {

// The application's title, also the caption of plain message boxes.
inline const QString kApplicationTitle = QStringLiteral("Vivozedado Ririra");

enum class Icon { None, Information, Warning, Error };
enum class Buttons { Ok, YesNo };
enum class Answer { Ok, Yes, No, Cancel };

// Everything the program asks or tells the person goes through here, so that tests can
// answer in order and check the exact texts. A '\r' in a text is a line break.
class UserDialogs {
public:
    virtual ~UserDialogs() = default;

    struct Message {
        QString text;
        QString caption;
        Icon icon = Icon::None;
        Buttons buttons = Buttons::Ok;
        Answer defaultButton = Answer::Ok;
        bool systemModal = false;
        // Errors the person can open in a list beside the message ("Detalhes").
        std::shared_ptr<const DocumentErrors> details = nullptr;
    };

    virtual Answer show(const Message& message) = 0;
    // Path of the chosen file; previous (the dialog's last file name) when the person cancels.
    virtual QString openFile(const QString& filter, const QString& previous) = 0;
    // Path of the file to write, proposed as suggestedName; empty when the person cancels.
    virtual QString saveFile(const QString& filter, const QString& suggestedName) = 0;
    // Path of the chosen folder; empty when the person cancels.
    virtual QString selectFolder() = 0;
    virtual void beep() = 0;

    // Shorthands for the common boxes.
    void inform(const QString& text, const QString& caption, Icon icon)
    {
        show({text, caption, icon});
    }
    bool askYesNo(const QString& text, const QString& caption, Icon icon = Icon::None)
    {
        return show({text, caption, icon, Buttons::YesNo, Answer::No}) == Answer::Yes;
    }
};

} // namespace ui
