#pragma once
// The QR window: shows the QR picture service's picture of the shop's web address
// and, on its button, keeps the picture as qr.bmp in the program folder.
#include "Buttons.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "TWebBrowser.h"

class TFormqr : public TForm {
public:
    explicit TFormqr(TComponent* AOwner);

    TWebBrowser* CppWebBrowser1;
    TPanel* Panel1;
    TSpeedButton* SpeedButton1;      // 确定 once the picture has loaded

    // Asks the service for the QR picture of `text` and shows the window.
    void generate(const QString& text);

    void CppWebBrowser1DocumentComplete(TObject* Sender, const QString& URL);
    void SpeedButton1Click(TObject* Sender);

private:
    QString text_;
};

extern TFormqr* Formqr;
