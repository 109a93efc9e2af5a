// The encryption factory of the suite, over OpenSSL: SHA-1/256/512, HMAC-SHA1, AES-128/192/256 in
// CBC, ECB and CFB (8-bit feedback) with zero padding, random bytes, Base64, PKCS#12 certificates
// and detached CMS signatures.
#pragma once

#include "sheet/xls/crypto/BaseCrypto.h"

namespace sheet {

class TCryptoAPIEncryptionFactory : public TEncryptionFactory {
public:
    std::u16string ClassName() const override { return u"TCryptoAPIEncryptionFactory"; }
    std::unique_ptr<THMAC> NewHmacSha1(const TBytes &key) override;
    std::unique_ptr<TStream> NewCryptoStream(TStream &stream, std::shared_ptr<TBlockTransform> transform,
                                             bool writing) override;
    std::unique_ptr<TAESEngine> NewAesEngine() override;
    std::unique_ptr<THashAlgorithm> NewHash(int bits) override;
    TBytes RandomBytes(int count) override;
    TBytes DecodeBase64(std::u16string_view text) override;
    std::shared_ptr<TX509Certificate2> LoadCertificate(const TBytes &data, std::u16string_view password) override;
    std::unique_ptr<TCmsSigner> NewSigner(std::shared_ptr<TX509Certificate2> certificate,
                                          std::u16string_view text) override;
};

} // namespace sheet
