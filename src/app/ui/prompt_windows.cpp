#include "app/ui/prompt_windows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/language.h"

namespace qp {

TFrmComment::TFrmComment(QWidget* parent) : QDialog(parent) {
    setObjectName("FrmComment");
    setWindowTitle(QStringLiteral("QUALIPROF"));
    setModal(true);
    auto* col = new QVBoxLayout(this);
    Label1 = new QLabel(tr("Enter your comment:"), this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit1->setMinimumWidth(380);
    OKBtn = new QPushButton(tr("OK"), this);
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    col->addWidget(Label1);
    col->addWidget(Edit1);
    auto* row = new QHBoxLayout();
    row->addStretch(1);
    row->addWidget(OKBtn);
    col->addLayout(row);
}

void TFrmComment::SetLanguage() {
    const QString text = GetMessageString(3);
    // Before a language is loaded the table answers "<n> not found"; keep the built-in text.
    if (!text.endsWith(QLatin1String("not found"))) Label1->setText(text);
}

void TFrmComment::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Edit1->setFocus();
}

TSaveQuestionFrm::TSaveQuestionFrm(QWidget* parent) : QDialog(parent) {
    setObjectName("SaveQuestionFrm");
    setWindowTitle(QStringLiteral("Save?"));
    setModal(true);
    auto* col = new QVBoxLayout(this);
    Label1 = new QLabel(
        QStringLiteral("A file with this serial number does already exist, save anyway"), this);
    Label1->setWordWrap(true);
    YesBtn = new QPushButton(QStringLiteral("YES"), this);
    NoBtn = new QPushButton(QStringLiteral("NO"), this);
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
}

TFrmConnect::TFrmConnect(QWidget* parent) : QDialog(parent) {
    setObjectName("FrmConnect");
    setWindowTitle(QStringLiteral("Connect"));
    setModal(true);
    auto* col = new QVBoxLayout(this);
    FileList = new QListWidget(this);
    FileList->setObjectName("FileList");
    FileList->setMinimumSize(320, 200);
    CancelBtn = new QPushButton(tr("Cancel"), this);
    OKBtn = new QPushButton(tr("OK"), this);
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
}

}  // namespace qp
