PU;
PA1230,4560;
PD;
PU;
DSBitte Fraesteil 0,0 montieren;
WK;
