/* Mixed-case names of the KX81CAL exports, for source code: each forwards to the exported
 * upper-case function. Included by kx81cal.h; define KX81CAL_NO_MIXED_CASE to leave them out. */
#ifndef KX81CAL_NAMES_H
#define KX81CAL_NAMES_H

#ifndef KX81CAL_H
#error "include kx81cal.h, which includes this header"
#endif

#ifndef KX81CAL_NO_MIXED_CASE

static inline int32_t kx81SetAddress(int16_t iI, int16_t iA) { return KX81SETADDRESS(iI, iA); }
static inline int32_t kx81DoAzro(void) { return KX81DOAZRO(); }
static inline int32_t kx81ResetCal(void) { return KX81RESETCAL(); }
static inline int32_t kx81RdSerialNumber(char *pBuf) { return KX81RDSERIALNUMBER(pBuf); }
static inline int32_t kx81RdSysConfig(int16_t *pBuf) { return KX81RDSYSCONFIG(pBuf); }
static inline int32_t kx81RdSysId(char *pBuf) { return KX81RDSYSID(pBuf); }
static inline int32_t kx81RdData(int16_t *pBuf, int16_t nCount) { return KX81RDDATA(pBuf, nCount); }
static inline int32_t kx81SelectOpModes(int16_t iMode) { return KX81SELECTOPMODES(iMode); }
static inline int32_t kx81SelectChannel(int16_t iChannel) { return KX81SELECTCHANNEL(iChannel); }
static inline int32_t kx81SetCalMode(int16_t iMode) { return KX81SETCALMODE(iMode); }
static inline int32_t kx81SetFilter(int32_t lFrequency) { return KX81SETFILTER(lFrequency); }
static inline int32_t kx81SetGain(float Gain, int16_t fVariable) {
  return KX81SETGAIN(Gain, fVariable);
}
static inline int32_t kx81SetIexc(int16_t iExc) { return KX81SETIEXC(iExc); }
static inline int32_t kx81SetVexc(int16_t iExc) { return KX81SETVEXC(iExc); }
static inline int32_t kx81DoTestAbal(int16_t iChannel) { return KX81DOTESTABAL(iChannel); }
static inline int32_t kx81DoTestAzro(int16_t iChannel) { return KX81DOTESTAZRO(iChannel); }
static inline int32_t kx81LdHwCal(int16_t iChannel, int16_t iMode) {
  return KX81LDHWCAL(iChannel, iMode);
}
static inline int32_t kx81RdAdcBits(int16_t iChannel, int16_t *pBits) {
  return KX81RDADCBITS(iChannel, pBits);
}
static inline int32_t kx81RdCcAdcBits(int16_t iChannel, int16_t *pBits) {
  return KX81RDCCADCBITS(iChannel, pBits);
}
static inline int32_t kx81RdCmdStatus(int16_t iChannel, int16_t *pStatus) {
  return KX81RDCMDSTATUS(iChannel, pStatus);
}
static inline int32_t kx81RdDac(int16_t iChannel, int16_t iSelector, int16_t *pValue) {
  return KX81RDDAC(iChannel, iSelector, pValue);
}
static inline int32_t kx81RdDebugMode(int16_t iChannel, int16_t *pMode) {
  return KX81RDDEBUGMODE(iChannel, pMode);
}
static inline int32_t kx81RdCommandSet(int16_t iChannel, int16_t *pCS) {
  return KX81RDCOMMANDSET(iChannel, pCS);
}
static inline int32_t kx81RdDigType(int16_t iChannel, int16_t *pDig) {
  return KX81RDDIGTYPE(iChannel, pDig);
}
static inline int32_t kx81RdFwRev(int16_t iChannel, char *pBuf) {
  return KX81RDFWREV(iChannel, pBuf);
}
static inline int32_t kx81RdSysMode(int16_t iChannel, int16_t *pMode) {
  return KX81RDSYSMODE(iChannel, pMode);
}
static inline int32_t kx81RdSysMode2(int16_t iChannel, int16_t *pMode) {
  return KX81RDSYSMODE2(iChannel, pMode);
}
static inline int32_t kx81RdUncalMap(int16_t iChannel, int16_t *pMap) {
  return KX81RDUNCALMAP(iChannel, pMap);
}
static inline int32_t kx81SelDebugMode(int16_t iChannel, int16_t iMode) {
  return KX81SELDEBUGMODE(iChannel, iMode);
}
static inline int32_t kx81SelFeCode(int16_t iChannel, int16_t iCode) {
  return KX81SELFECODE(iChannel, iCode);
}
static inline int32_t kx81SelFiltByCode(int16_t iChannel, int16_t iCode) {
  return KX81SELFILTBYCODE(iChannel, iCode);
}
static inline int32_t kx81SelGainByCode(int16_t iChannel, int16_t iCode) {
  return KX81SELGAINBYCODE(iChannel, iCode);
}
static inline int32_t kx81SelIexcByCode(int16_t iChannel, int16_t iCode) {
  return KX81SELIEXCBYCODE(iChannel, iCode);
}
static inline int32_t kx81SelSysMode(int16_t iChannel, int16_t iMode) {
  return KX81SELSYSMODE(iChannel, iMode);
}
static inline int32_t kx81SelSysMode2(int16_t iChannel, int16_t iMode) {
  return KX81SELSYSMODE2(iChannel, iMode);
}
static inline int32_t kx81SelVcalAttnState(int16_t iChannel, int16_t iMode) {
  return KX81SELVCALATTNSTATE(iChannel, iMode);
}
static inline int32_t kx81SelVexcByCode(int16_t iChannel, int16_t iCode) {
  return KX81SELVEXCBYCODE(iChannel, iCode);
}
static inline int32_t kx81WrDac(int16_t iChannel, int16_t iType, int16_t iValue) {
  return KX81WRDAC(iChannel, iType, iValue);
}
static inline int32_t kx81RdEeByte(int16_t iChannel, int16_t iAddress, uint16_t *pN) {
  return KX81RDEEBYTE(iChannel, iAddress, pN);
}
static inline int32_t kx81RdEeWord(int16_t iChannel, int16_t iAddress, uint16_t *pN) {
  return KX81RDEEWORD(iChannel, iAddress, pN);
}
static inline int32_t kx81RdEeDWord(int16_t iChannel, int16_t iAddress, uint32_t *pN) {
  return KX81RDEEDWORD(iChannel, iAddress, pN);
}
static inline int32_t kx81WrEeByte(int16_t iChannel, int16_t iAddress, uint16_t n) {
  return KX81WREEBYTE(iChannel, iAddress, n);
}
static inline int32_t kx81WrEeWord(int16_t iChannel, int16_t iAddress, uint16_t n) {
  return KX81WREEWORD(iChannel, iAddress, n);
}
static inline int32_t kx81WrEeDWord(int16_t iChannel, int16_t iAddress, uint32_t n) {
  return KX81WREEDWORD(iChannel, iAddress, n);
}
static inline int32_t kx81RdEeBlock(int16_t iChannel, int16_t iAddress, unsigned char *pBuf, const char *pFormat) {
  return KX81RDEEBLOCK(iChannel, iAddress, pBuf, pFormat);
}
static inline int32_t kx81WrEeBlock(int16_t iChannel, int16_t iAddress, unsigned char *pBuf, const char *pFormat) {
  return KX81WREEBLOCK(iChannel, iAddress, pBuf, pFormat);
}

#endif /* KX81CAL_NO_MIXED_CASE */

#endif /* KX81CAL_NAMES_H */
