#pragma once

// The sign-in dialog. Each showing connects the shared connection and reports the outcome,
// lists the practitioners (and, last, the administrator entry), verifies the typed password,
// fills the session of dmMain and audits every attempt. It closes with Accepted after a
// successful sign-in and with Rejected when the user leaves or after the fifth failure.
// Start-up and the session lock each create one without an owner and show it modally.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;

class TfrmLogin : public QDialog {
    Q_OBJECT

public:
    TfrmLogin();
    ~TfrmLogin() override;

protected:
    void showEvent(QShowEvent* AEvent) override;

private:
    enum class TSignIn { Accepted, Refused, Blocked };

    void CreateParams();
    void BuildHeader();
    void BuildBody();
    void BuildFooter();
    void SetTabOrder();
    void ConnectHandlers();

    void FormShow();
    void ConnectAndShowStatus();
    void ShowConnectedStatus();
    void LoadMedicos();
    void AddMedicoEntries();
    void chkMostrarTodosClick();
    void cmbMedicoChange();
    void btnConfigDBClick();
    void btnEntrarClick();

    bool ShowConfigDialog();
    qint32 SelectedId() const;
    TSignIn SignInAdministrator();
    TSignIn SignInMedico(qint32 AId);
    void UpgradePassword(qint32 AId, const QString& APassword);
    void CountFailedAttempt(qint32 AId);

    int FFailedAttempts = 0;

    QFrame* pnlTop = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblSub = nullptr;
    QFrame* pnlBody = nullptr;
    QLabel* lblMedico = nullptr;
    QCheckBox* chkMostrarTodos = nullptr;
    QComboBox* cmbMedico = nullptr;
    QLabel* lblEspecialidad = nullptr;
    QLabel* lblPassword = nullptr;
    QLineEdit* edtPassword = nullptr;
    QCheckBox* chkUpgradeSHA256 = nullptr;
    QLabel* lblEstadoBD = nullptr;
    QFrame* pnlBottom = nullptr;
    QPushButton* btnConfigDB = nullptr;
    QPushButton* btnEntrar = nullptr;
    QPushButton* btnSalir = nullptr;
};
