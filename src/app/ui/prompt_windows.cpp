/*
 * Three modal dialogs whose buttons end them through accept and reject: a comment entry, a yes or
 * no question, and a list to choose from. Each sets its texts from the language in SetLanguage,
 * which the constructor calls. TSaveQuestionFrm and TFrmConnect call it again on every showing,
 * while TFrmComment is relabelled by whoever opens it.
 */
#include "app/ui/prompt_windows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/language.h"
#include "core/language_texts.h"

namespace qp {

TFrmComment::TFrmComment(QWidget* parent) : QDialog(parent) {
    setObjectName("FrmComment");
    setWindowTitle(QStringLiteral("QUALIPROF"));
    setModal(true);
    auto* col = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit1->setMinimumWidth(380);
    OKBtn = new QPushButton(this);
    // As the default button, OK answers Enter pressed in the edit.
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    CancelBtn = new QPushButton(this);
    CancelBtn->setObjectName("CancelBtn");
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    col->addWidget(Label1);
    col->addWidget(Edit1);
    auto* row = new QHBoxLayout();
    row->addStretch(1);
    row->addWidget(OKBtn);
    row->addWidget(CancelBtn);
    col->addLayout(row);
    SetLanguage();
}

void TFrmComment::SetLanguage() {
    // Fetched as a plain text, not as a message.
    Label1->setText(LanguageText(sec::MESSAGES, 3));
    OKBtn->setText(LanguageText(txt::ButtonOK));
    CancelBtn->setText(LanguageText(txt::ButtonCancel));
}

// The focus is set after the base showEvent, so typing goes straight into the edit when the window
// opens.
void TFrmComment::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Edit1->setFocus();
}

TSaveQuestionFrm::TSaveQuestionFrm(QWidget* parent) : QDialog(parent) {
    setObjectName("SaveQuestionFrm");
    setModal(true);
    auto* col = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    Label1->setWordWrap(true);
    YesBtn = new QPushButton(this);
    NoBtn = new QPushButton(this);
    // Only Yes is auto-default, so Enter answers Yes even while the focus is on No.
    YesBtn->setDefault(true);
    YesBtn->setAutoDefault(true);
    NoBtn->setAutoDefault(false);
    connect(YesBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(NoBtn, &QPushButton::clicked, this, &QDialog::reject);
    col->addWidget(Label1);
    auto* row = new QHBoxLayout();
    row->addStretch(1);
    row->addWidget(YesBtn);
    row->addWidget(NoBtn);
    col->addLayout(row);
    SetLanguage();
}

void TSaveQuestionFrm::SetLanguage() {
    setWindowTitle(LanguageText(txt::SaveQuestionCaption));
    Label1->setText(LanguageText(txt::SaveQuestionText));
    YesBtn->setText(LanguageText(txt::ButtonYes));
    NoBtn->setText(LanguageText(txt::ButtonNo));
}

void TSaveQuestionFrm::showEvent(QShowEvent* e) {
    // The texts are read again before the window appears, so a language change since the last
    // showing is picked up.
    SetLanguage();
    QDialog::showEvent(e);
}

TFrmConnect::TFrmConnect(QWidget* parent) : QDialog(parent) {
    setObjectName("FrmConnect");
    setModal(true);
    auto* col = new QVBoxLayout(this);
    FileList = new QListWidget(this);
    FileList->setObjectName("FileList");
    FileList->setMinimumSize(320, 200);
    CancelBtn = new QPushButton(this);
    OKBtn = new QPushButton(this);
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // A double click chooses the entry at once.
    connect(FileList, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    col->addWidget(FileList);
    auto* row = new QHBoxLayout();
    row->addStretch(1);
    row->addWidget(CancelBtn);
    row->addWidget(OKBtn);
    col->addLayout(row);
    SetLanguage();
}

void TFrmConnect::SetLanguage() {
    setWindowTitle(LanguageText(sec::MAINMENU, 11));
    CancelBtn->setText(LanguageText(txt::ButtonCancel));
    OKBtn->setText(LanguageText(txt::ButtonOK));
}

void TFrmConnect::showEvent(QShowEvent* e) {
    SetLanguage();
    QDialog::showEvent(e);
}

}  // namespace qp
