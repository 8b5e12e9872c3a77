#pragma once

#include "mainwindow/TGuiServices.h"

#include <QObject>

class TFormImport;
class TTreeRefresh;

/// The "Import" command: shows the import wizard on the connection root folder and, however it ends (also
/// after Cancel), reads the connection files again so that the imported ones appear.
class TImportCommands : public QObject
{
    Q_OBJECT

public:
    TImportCommands(const TGuiServices& services, TFormImport& dialog, TTreeRefresh& refresh,
                    QObject* parent = nullptr);

    void acImportExecute();

private:
    TGuiServices m_services;
    TFormImport& m_dialog;
    TTreeRefresh& m_refresh;
};
