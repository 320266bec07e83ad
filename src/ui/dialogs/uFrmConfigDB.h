#pragma once

// The connection and privacy settings dialog. It shows the configuration in force, tests a
// candidate on a connection of its own, and saves it to the encrypted file, after which the
// shared connection is reopened with it. It closes with Accepted only after a save whose
// reconnection succeeded; its callers then reload whatever depends on the connection.

#include "uSecurityCrypto.h"

#include <QDialog>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;

class TfrmConfigDB : public QDialog {
    Q_OBJECT

public:
    explicit TfrmConfigDB(QWidget* AOwner);
    ~TfrmConfigDB() override;

protected:
    void showEvent(QShowEvent* AEvent) override;

private:
    void BuildHeader();
    void BuildServerGroup();
    void BuildPrivacyGroup();
    void BuildFooter();
    void SetTabOrder();
    void ConnectHandlers();

    void FormShow();
    void ShowConfigFileInfo();
    TDBConnectionConfig ReadConfigFromControls() const;
    void ShowConnectionState(const QString& ACaption, const QColor& AColor);
    void chkMostrarPasswordClick();
    void btnBuscarLibClick();
    void btnProbarClick();
    void btnGuardarClick();

    QFrame* pnlHeader = nullptr;
    QLabel* lblTitulo = nullptr;
    QLabel* lblSubtitulo = nullptr;
    QGroupBox* grpServer = nullptr;
    QLabel* lblHost = nullptr;
    QLineEdit* edtHost = nullptr;
    QLabel* lblPort = nullptr;
    QLineEdit* edtPort = nullptr;
    QLabel* lblDatabase = nullptr;
    QLineEdit* edtDatabase = nullptr;
    QLabel* lblUsername = nullptr;
    QLineEdit* edtUsername = nullptr;
    QLabel* lblPassword = nullptr;
    QLineEdit* edtPassword = nullptr;
    QCheckBox* chkMostrarPassword = nullptr;
    QLabel* lblVendorLib = nullptr;
    QLineEdit* edtVendorLib = nullptr;
    QPushButton* btnBuscarLib = nullptr;
    QGroupBox* grpSeguridad = nullptr;
    QLabel* lblInactividad = nullptr;
    QLineEdit* edtInactividad = nullptr;
    QCheckBox* chkModoPrivacidad = nullptr;
    QLabel* lblArchivoCifrado = nullptr;
    QLineEdit* edtArchivoCifrado = nullptr;
    QLabel* lblHuellaSHA256 = nullptr;
    QLineEdit* edtHuellaSHA256 = nullptr;
    QFrame* pnlFooter = nullptr;
    QLabel* lblEstadoConexion = nullptr;
    QPushButton* btnProbar = nullptr;
    QPushButton* btnGuardar = nullptr;
    QPushButton* btnCancelar = nullptr;
};
