/*
 * Only names the info dialog and sets its window title.
 */
#include "app/uInfo.h"

TdlgInfo::TdlgInfo(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgInfo"));
    setWindowTitle(QStringLiteral("MERLA für Windows - Info zum Programm"));
}
