; Kovra's keyboard processor program: the ST keyboard protocol on the HD6301.
;
; One main loop, no interrupts: it polls the serial interface (a byte in, a byte out of the
; output queue), samples the mouse lines often enough to follow their quadrature steps, scans
; one row of the key matrix, reports the mouse and the joystick, and keeps the time-of-day
; clock from the output compare (one tick every 10 ms).
;
; Ports: port 1 reads the key columns (all inputs); port 3 bits 1-7 select rows 1-7 and port 4
; bits 0-7 rows 8-15, active low. Port 4 is left an input (its latch at $FF) except while one of
; rows 8-15 is scanned; with P20 driven low it reads the mouse (bits 0-3) and joystick 1
; (bits 4-7). Port 2 bit 1 is the left button, bit 2 the right button / joystick 1 fire.

        cpu 6801
        output scode

; ---- on-chip registers --------------------------------------------------------------------
DDR1    = $00
DDR2    = $01
P1      = $02
P2      = $03
DDR3    = $04
DDR4    = $05
P3      = $06
P4      = $07
TCSR    = $08
FRC     = $09
OCR     = $0B
RMCR    = $10
TRCSR   = $11
RDR     = $12
TDR     = $13

; ---- RAM ($80-$FF) ---------------------------------------------------------------------------
cmdbuf  = $80           ; 8 bytes: the command being received, reused for replies
cmdlen  = $88           ; bytes of it received so far
cmdneed = $89           ; its length with parameters
loadcnt = $8A           ; memory load: data bytes still to come
loadptr = $8B           ; 2: where the next one goes
qhead   = $8D           ; output queue: next byte to send
qtail   = $8E           ;   next free slot
row     = $8F           ; matrix row scanned next (0-14)
keys    = $90           ; 15: last reported column bits per row (0 = down)
quadprev = $9F          ; last mouse line levels (port 4 bits 0-3)
; mouse axis blocks: +0 accumulated motion (2), +2 absolute position (2), +4 maximum (2),
; +6 scale, +7 threshold, +8 keycode step, +9 direction of the last single step (1 or -1)
axisx   = $A0
axisy   = $AA
AXACC   = 0
AXPOS   = 2
AXMAX   = 4
AXSCALE = 6
AXTHR   = 7
AXSTEP  = 8
AXDIR   = 9
btnstate = $B4          ; buttons now: bit 1 left, bit 0 right
btnprev = $B5           ; buttons of the last relative packet
btnedge = $B6           ; buttons at the last edge check
absbtn  = $B7           ; button events since the last position interrogation
mmode   = $B8           ; 0 relative, 1 absolute, 2 keycode
menable = $B9
jmode   = $BA           ; 0 events, 1 interrogation, 2 monitoring, 3 fire monitoring, 4 keycode
jenable = $BB
paused  = $BC
ybottom = $BD
btnact  = $BE
joy0prev = $BF
joy1prev = $C0
jrate   = $C1
jratecnt = $C2
tick    = $C3
firebits = $C4
firecnt = $C5
tmp     = $C6           ; 6 bytes of scratch, $C6-$CB
clock   = $CC           ; 6: YY MM DD hh mm ss in BCD (kept across a reset command)
queue   = $D2           ; 16-byte output ring, $D2-$E1
STACKTOP = $FF          ; stack $E2-$FF

TICKCYCLES    = 10000         ; output compare period: 10 ms

        * = $F000

; ---- power-up and reset ----------------------------------------------------------------------
start   sei
        lds #STACKTOP
        ldx #clock
        ldab #6
pu_clr  clr 0,x
        inx
        decb
        bne pu_clr

warm    sei
        lds #STACKTOP
        ldaa #$05               ; E/128, clock control 01 (no idle-line mode)
        staa RMCR
        ldaa #$0A               ; transmitter and receiver on, no interrupts
        staa TRCSR
        clra
        staa DDR1               ; key columns in
        ldaa #$01
        staa DDR2               ; P20 out (low: port 4 reads mouse and joystick), the rest in
        clra
        staa P2
        ldaa #$FF
        staa DDR3
        staa P3
        staa DDR4               ; port 4 latch to $FF (no row 8-15 selected) ...
        staa P4
        clra
        staa DDR4               ; ... then port 4 back to an input

        ldx #cmdbuf             ; variables to 0 (not the clock)
wm_clr  clr 0,x
        inx
        cpx #clock
        bne wm_clr
        ldx #keys               ; all keys up
        ldab #15
        ldaa #$FF
wm_keys staa 0,x
        inx
        decb
        bne wm_keys
        ldaa #1
        staa menable
        staa jenable
        staa axisx+AXSCALE
        staa axisy+AXSCALE
        staa axisx+AXTHR
        staa axisy+AXTHR
        staa axisx+AXSTEP
        staa axisy+AXSTEP
        ldd #319
        std axisx+AXMAX
        ldd #199
        std axisy+AXMAX
        ldaa P4
        anda #$0F
        staa quadprev
        jsr readbtn
        ldaa btnstate
        staa btnprev
        staa btnedge
        jsr readj1
        staa joy1prev
        jsr readj0
        staa joy0prev

        ldd FRC                 ; first clock tick 10 ms from now
        addd #TICKCYCLES
        std OCR

        ldaa #$F0               ; self-test passed
        jsr putc

main    jsr serial
        jsr msample
        jsr scanrow
        jsr msample
        jsr readbtn
        jsr msample
        jsr mouse
        jsr msample
        jsr joystick
        jsr msample
        jsr clocktick
        jsr msample
        bra main

; ---- serial interface -------------------------------------------------------------------------
; serial: send the next queued byte when the transmitter is free, then take a received byte.
serial  ldab TRCSR
        pshb
        bitb #$20
        beq se_rx
        jsr txsend
se_rx   pulb
        tstb
        bpl se_done
        ldaa RDR
        jmp gotbyte
se_done rts

; txonly: send the next queued byte when the transmitter is free.
txonly  ldab TRCSR
        bitb #$20
        beq tx_done
; txsend: TDRE has just been seen; send the next queued byte unless output is paused.
txsend  tst paused
        bne tx_done
        ldab qhead
        cmpb qtail
        beq tx_done
        ldx #queue
        abx
        ldaa 0,x
        staa TDR
        incb
        andb #$0F
        stab qhead
tx_done rts

; putc: queue A. The caller has made sure there is room. Keeps A, B and X. Samples the
; mouse, so that the work around a report does not let the mouse lines run ahead.
putc    pshx
        pshb
        psha
        jsr msample
        ldab qtail
        ldx #queue
        abx
        pula
        staa 0,x
        incb
        andb #$0F
        stab qtail
        pulb
        pulx
        rts

; putn: queue B bytes from X.
putn    ldaa 0,x
        jsr putc
        inx
        decb
        bne putn
        rts

; room: B := free bytes in the queue.
room    ldab qhead
        subb qtail
        decb
        andb #$0F
        rts

; waitroom: wait until A bytes fit in the queue (replies to commands).
waitroom staa tmp+5
wr_loop jsr room
        cmpb tmp+5
        bcc wr_ok
        jsr txonly
        bra wr_loop
wr_ok   rts

; ---- commands ---------------------------------------------------------------------------------
; gotbyte: A = a byte from the ST.
gotbyte ldab loadcnt
        beq gb_cmd
        ldx loadptr             ; memory load data
        staa 0,x
        inx
        stx loadptr
        dec loadcnt
        rts
gb_cmd  ldab cmdlen
        bne gb_param
        staa cmdbuf
        jsr paramcount
        incb
        stab cmdneed
        ldab #1
        stab cmdlen
        bra gb_check
gb_param ldx #cmdbuf
        abx
        staa 0,x
        incb
        stab cmdlen
gb_check ldab cmdlen
        cmpb cmdneed
        bne gb_done
        clr cmdlen
        jmp execute
gb_done rts

; paramcount: A = command; B := its parameter count.
paramcount cmpa #$80
        beq pc_one
        cmpa #$22
        bhi pc_none
        tab
        ldx #paramtab
        abx
        ldab 0,x
        rts
pc_one  ldab #1
        rts
pc_none clrb
        rts

paramtab db 0,0,0,0,0,0,0,1     ; $00-$07
        db 0,4,2,2,2,0,5,0      ; $08-$0F
        db 0,0,0,0,0,0,0,1      ; $10-$17
        db 0,6,0,6,0,0,0,0      ; $18-$1F
        db 3,2,2                ; $20-$22

; execute: the command in cmdbuf is complete. Any command resumes paused output.
execute clr paused
        ldab cmdbuf
        cmpb #$80
        beq cmd_reset
        cmpb #$87
        bcs ex_low
        cmpb #$9A
        bhi ex_none
        jmp status
ex_low  cmpb #$22
        bhi ex_none
        aslb
        ldx #cmdtab
        abx
        ldx 0,x
        jmp 0,x
ex_none rts

cmdtab  dw ex_none,ex_none,ex_none,ex_none,ex_none,ex_none,ex_none,c_btnact      ; $00-$07
        dw c_rel,c_abs,c_mkey,c_thresh,c_scale,c_mquery,c_mload,c_ybot          ; $08-$0F
        dw c_ytop,ex_none,c_mdis,c_pause,c_jevent,c_jinter,c_jquery,c_jmon      ; $10-$17
        dw c_jfire,c_jkey,c_jdis,c_setclk,c_getclk,ex_none,ex_none,ex_none      ; $18-$1F
        dw c_mload2,c_mread,c_exec                                               ; $20-$22

cmd_reset ldaa cmdbuf+1
        cmpa #$01
        bne ex_none
        jmp warm

c_btnact ldaa cmdbuf+1
        staa btnact
        rts

c_rel   clra
        bra setmouse
c_abs   ldd cmdbuf+1
        std axisx+AXMAX
        ldd cmdbuf+3
        std axisy+AXMAX
        ldaa #1
        bra setmouse
c_mkey  ldaa cmdbuf+1
        staa axisx+AXSTEP
        ldaa cmdbuf+2
        staa axisy+AXSTEP
        ldaa #2
setmouse staa mmode
        ldaa #1
        staa menable
clrmotion ldx #0
        stx axisx+AXACC
        stx axisy+AXACC
        rts

c_thresh ldaa cmdbuf+1
        staa axisx+AXTHR
        ldaa cmdbuf+2
        staa axisy+AXTHR
        rts

c_scale ldaa cmdbuf+1
        staa axisx+AXSCALE
        ldaa cmdbuf+2
        staa axisy+AXSCALE
        rts

c_mquery ldaa #6                ; $F7 buttons, X, Y
        jsr waitroom
        ldaa #$F7
        jsr putc
        ldaa absbtn
        clr absbtn
        jsr putc
        ldx #axisx+AXPOS
        ldab #2
        jsr putn
        ldx #axisy+AXPOS
        ldab #2
        jmp putn

c_mload ldd cmdbuf+2
        std axisx+AXPOS
        ldd cmdbuf+4
        std axisy+AXPOS
        rts

c_ybot  ldaa #1
        staa ybottom
        rts
c_ytop  clr ybottom
        rts

c_mdis  clr menable
        rts

c_pause ldaa #1
        staa paused
        rts

c_jevent clra
        bra setjoy
c_jinter ldaa #1
        bra setjoy
c_jmon  ldaa cmdbuf+1
        staa jrate
        clr jratecnt
        ldaa #2
        bra setjoy
c_jfire clr firecnt
        ldaa #3
        bra setjoy
c_jkey  ldaa #4
setjoy  staa jmode
        ldaa #1
        staa jenable
        rts

c_jdis  clr jenable
        rts

c_jquery ldaa #3                ; $FD joystick 0, joystick 1
        jsr waitroom
        ldaa #$FD
        jsr putc
        jsr readj0
        jsr putc
        jsr readj1
        jmp putc

; set the clock: fields that are not valid BCD are left as they are
c_setclk ldx #cmdbuf+1
sc_loop ldaa 0,x
        tab
        andb #$0F
        cmpb #10
        bcc sc_skip
        tab
        andb #$F0
        cmpb #$A0
        bcc sc_skip
        staa clock-cmdbuf-1,x
sc_skip inx
        cpx #cmdbuf+7
        bne sc_loop
        clr tick
        rts

c_getclk ldaa #7
        jsr waitroom
        ldaa #$FC
        jsr putc
        ldx #clock
        ldab #6
        jmp putn

c_mload2 ldd cmdbuf+1           ; memory load: the data bytes follow
        std loadptr
        ldaa cmdbuf+3
        staa loadcnt
        rts

c_mread ldaa #8
        jsr waitroom
        ldaa #$F6
        jsr putc
        ldaa #$20
        jsr putc
        ldx cmdbuf+1
        ldab #6
        jmp putn

c_exec  ldx cmdbuf+1
        jmp 0,x                 ; its RTS returns to the main loop

; status: $87-$9A answer $F6 and the matching set command with its parameters (7 bytes).
status  ldaa #8
        jsr waitroom
        ldaa #$F6
        jsr putc
        ldab cmdbuf
        andb #$7F
        ldx #cmdbuf+1
        ldaa #7
st_clr  clr 0,x
        inx
        deca
        bne st_clr
        cmpb #$07
        bne st_mode
        stab cmdbuf+1
        ldaa btnact
        staa cmdbuf+2
        jmp st_send
st_mode cmpb #$0A
        bhi st_thr
        cmpb #$08
        bcc st_m2
        jmp st_send
st_m2   ldaa mmode
        beq st_rel
        deca
        beq st_abs
        ldaa #$0A
        staa cmdbuf+1
        ldaa axisx+AXSTEP
        staa cmdbuf+2
        ldaa axisy+AXSTEP
        staa cmdbuf+3
        jmp st_send
st_rel  ldaa #$08
        staa cmdbuf+1
        bra st_send
st_abs  ldaa #$09
        staa cmdbuf+1
        ldd axisx+AXMAX
        std cmdbuf+2
        ldd axisy+AXMAX
        std cmdbuf+4
        bra st_send
st_thr  cmpb #$0B
        bne st_scl
        stab cmdbuf+1
        ldaa axisx+AXTHR
        staa cmdbuf+2
        ldaa axisy+AXTHR
        staa cmdbuf+3
        bra st_send
st_scl  cmpb #$0C
        bne st_org
        stab cmdbuf+1
        ldaa axisx+AXSCALE
        staa cmdbuf+2
        ldaa axisy+AXSCALE
        staa cmdbuf+3
        bra st_send
st_org  cmpb #$0F
        beq st_org2
        cmpb #$10
        bne st_men
st_org2 ldaa #$10
        tst ybottom
        beq st_org3
        ldaa #$0F
st_org3 staa cmdbuf+1
        bra st_send
st_men  cmpb #$12
        bne st_jm
        tst menable
        bne st_send
        stab cmdbuf+1
        bra st_send
st_jm   cmpb #$14
        beq st_jm2
        cmpb #$15
        beq st_jm2
        cmpb #$19
        bne st_jen
st_jm2  ldab jmode
        ldx #jmodecmd
        abx
        ldaa 0,x
        staa cmdbuf+1
        ldaa jrate
        cmpb #2
        bne st_send
        staa cmdbuf+2
        bra st_send
st_jen  cmpb #$1A
        bne st_send
        tst jenable
        bne st_send
        stab cmdbuf+1
st_send ldx #cmdbuf+1
        ldab #7
        jmp putn

jmodecmd db $14,$15,$17,$18,$19

; ---- mouse ------------------------------------------------------------------------------------
; msample: follow the quadrature lines into the axes' accumulated motion. Called often: the
; lines must not move more than two steps between two calls. Keeps nothing.
msample ldab P4
        andb #$0F
        ldaa quadprev
        cba
        bne ms_move
        rts
ms_move stab quadprev
        asla                    ; old * 16 + new
        asla
        asla
        asla
        aba
        psha
        tab
        ldx #quadx
        abx
        ldab 0,x
        beq ms_y
        ldx #axisx
        bsr qsapply
ms_y    pulb
        ldx #quady
        abx
        ldab 0,x
        beq ms_done
        ldx #axisy
; qsapply: add the step B (1, -1, or 2 for a jump of two steps, taken to go the way of the
; last single step) to the axis at X.
qsapply cmpb #2
        bne qs_one
        ldab AXDIR,x
        aslb
        bra qs_add
qs_one  stab AXDIR,x
qs_add  clra
        tstb
        bpl qs_pos
        coma
qs_pos  addd AXACC,x
        std AXACC,x
ms_done rts

; steps of each axis by old * 16 + new line levels: the codes run 0, 2, 3, 1 as the position
; rises; 2 marks a jump of two steps
quadx   db $00,$FF,$01,$02,$00,$FF,$01,$02,$00,$FF,$01,$02,$00,$FF,$01,$02
        db $01,$00,$02,$FF,$01,$00,$02,$FF,$01,$00,$02,$FF,$01,$00,$02,$FF
        db $FF,$02,$00,$01,$FF,$02,$00,$01,$FF,$02,$00,$01,$FF,$02,$00,$01
        db $02,$01,$FF,$00,$02,$01,$FF,$00,$02,$01,$FF,$00,$02,$01,$FF,$00
        db $00,$FF,$01,$02,$00,$FF,$01,$02,$00,$FF,$01,$02,$00,$FF,$01,$02
        db $01,$00,$02,$FF,$01,$00,$02,$FF,$01,$00,$02,$FF,$01,$00,$02,$FF
        db $FF,$02,$00,$01,$FF,$02,$00,$01,$FF,$02,$00,$01,$FF,$02,$00,$01
        db $02,$01,$FF,$00,$02,$01,$FF,$00,$02,$01,$FF,$00,$02,$01,$FF,$00
        db $00,$FF,$01,$02,$00,$FF,$01,$02,$00,$FF,$01,$02,$00,$FF,$01,$02
        db $01,$00,$02,$FF,$01,$00,$02,$FF,$01,$00,$02,$FF,$01,$00,$02,$FF
        db $FF,$02,$00,$01,$FF,$02,$00,$01,$FF,$02,$00,$01,$FF,$02,$00,$01
        db $02,$01,$FF,$00,$02,$01,$FF,$00,$02,$01,$FF,$00,$02,$01,$FF,$00
        db $00,$FF,$01,$02,$00,$FF,$01,$02,$00,$FF,$01,$02,$00,$FF,$01,$02
        db $01,$00,$02,$FF,$01,$00,$02,$FF,$01,$00,$02,$FF,$01,$00,$02,$FF
        db $FF,$02,$00,$01,$FF,$02,$00,$01,$FF,$02,$00,$01,$FF,$02,$00,$01
        db $02,$01,$FF,$00,$02,$01,$FF,$00,$02,$01,$FF,$00,$02,$01,$FF,$00
quady   db $00,$00,$00,$00,$FF,$FF,$FF,$FF,$01,$01,$01,$01,$02,$02,$02,$02
        db $00,$00,$00,$00,$FF,$FF,$FF,$FF,$01,$01,$01,$01,$02,$02,$02,$02
        db $00,$00,$00,$00,$FF,$FF,$FF,$FF,$01,$01,$01,$01,$02,$02,$02,$02
        db $00,$00,$00,$00,$FF,$FF,$FF,$FF,$01,$01,$01,$01,$02,$02,$02,$02
        db $01,$01,$01,$01,$00,$00,$00,$00,$02,$02,$02,$02,$FF,$FF,$FF,$FF
        db $01,$01,$01,$01,$00,$00,$00,$00,$02,$02,$02,$02,$FF,$FF,$FF,$FF
        db $01,$01,$01,$01,$00,$00,$00,$00,$02,$02,$02,$02,$FF,$FF,$FF,$FF
        db $01,$01,$01,$01,$00,$00,$00,$00,$02,$02,$02,$02,$FF,$FF,$FF,$FF
        db $FF,$FF,$FF,$FF,$02,$02,$02,$02,$00,$00,$00,$00,$01,$01,$01,$01
        db $FF,$FF,$FF,$FF,$02,$02,$02,$02,$00,$00,$00,$00,$01,$01,$01,$01
        db $FF,$FF,$FF,$FF,$02,$02,$02,$02,$00,$00,$00,$00,$01,$01,$01,$01
        db $FF,$FF,$FF,$FF,$02,$02,$02,$02,$00,$00,$00,$00,$01,$01,$01,$01
        db $02,$02,$02,$02,$01,$01,$01,$01,$FF,$FF,$FF,$FF,$00,$00,$00,$00
        db $02,$02,$02,$02,$01,$01,$01,$01,$FF,$FF,$FF,$FF,$00,$00,$00,$00
        db $02,$02,$02,$02,$01,$01,$01,$01,$FF,$FF,$FF,$FF,$00,$00,$00,$00
        db $02,$02,$02,$02,$01,$01,$01,$01,$FF,$FF,$FF,$FF,$00,$00,$00,$00

; readbtn: the mouse buttons, bit 1 left, bit 0 right.
readbtn ldaa P2                 ; bit 1 left, bit 2 right, low when pressed
        coma
        lsra
        anda #$03               ; bit 0 left, bit 1 right
        tab
        ldx #btnswap
        abx
        ldaa 0,x
        staa btnstate
        rts

btnswap db 0,2,1,3

; mouse: report the accumulated motion and the buttons in the current mode.
mouse   jsr buttons
        tst menable
        bne mo_on
        jmp clrmotion
mo_on   ldaa mmode
        beq mo_rel
        deca
        beq mo_abs
        jmp mo_key

mo_abs  ldx #axisx
        jsr absaxis
        jsr msample
        jsr yflip
        ldx #axisy
        jsr absaxis
        jmp yflip

; yflip: with Y at the bottom, upward motion counts up.
yflip   tst ybottom
        beq yf_done
        ldd axisy+AXACC
        coma
        comb
        addd #1
        std axisy+AXACC
yf_done rts

; absaxis: move the absolute position of axis X by whole scale units, within 0..maximum.
absaxis ldab AXSCALE,x
        cmpb #1
        bhi aa_scaled
        ldd AXPOS,x             ; one click a unit: position + motion, limited
        addd AXACC,x
        bmi aa_zero
        std tmp
        subd AXMAX,x
        bcs aa_in
        ldd AXMAX,x
        bra aa_set
aa_zero clra
        clrb
        bra aa_set
aa_in   ldd tmp
aa_set  std AXPOS,x
        clr AXACC,x
        clr AXACC+1,x
        rts
aa_scaled clra
        std tmp
aa_up   ldd AXACC,x
        subd tmp
        bmi aa_dn
        std AXACC,x
        ldd AXPOS,x
        subd AXMAX,x
        bcc aa_up
        ldd AXPOS,x
        addd #1
        std AXPOS,x
        bra aa_up
aa_dn   ldd AXACC,x
        addd tmp
        bgt aa_done
        std AXACC,x
        ldd AXPOS,x
        beq aa_dn
        subd #1
        std AXPOS,x
        bra aa_dn
aa_done rts

mo_rel  ldaa btnstate             ; buttons that act as keys are not in the packets
        ldab btnact
        bitb #$04
        beq mr_btn
        clra
mr_btn  staa tmp+4
        cmpa btnprev
        bne mr_send
        ldd axisx+AXACC
        bne mr_x
        ldd axisy+AXACC
        beq mr_done
mr_x    ldd axisx+AXACC
        jsr absd
        tsta
        bne mr_send
        cmpb axisx+AXTHR
        bcc mr_send
        ldd axisy+AXACC
        jsr absd
        tsta
        bne mr_send
        cmpb axisy+AXTHR
        bcs mr_done
mr_send jsr room
        cmpb #3
        bcs mr_done
        ldaa tmp+4
        staa btnprev
        oraa #$F8
        jsr putc
        ldx #axisx
        jsr takedelta
        tba
        jsr putc
        ldx #axisy
        jsr takedelta
        tst ybottom
        beq mr_y
        negb
mr_y    tba
        jmp putc
mr_done rts

; takedelta: B := the accumulated motion of axis X limited to -128..127; that much is taken.
takedelta ldd AXACC,x
        tsta
        bmi td_neg
        bne td_pmax
        cmpb #$7F
        bls td_all
td_pmax subd #127
        std AXACC,x
        ldab #127
        rts
td_neg  cmpa #$FF
        bne td_nmax
        cmpb #$80
        bcc td_all
td_nmax addd #128
        std AXACC,x
        ldab #$80
        rts
td_all  clr AXACC,x
        clr AXACC+1,x
        rts

; absd: D := |D|
absd    tsta
        bpl ab_done
        coma
        comb
        addd #1
ab_done rts

; mo_key: mouse motion as cursor keys, one press and release per keycode step.
mo_key  ldx #axisx
        ldd #$4B4D
        jsr keyaxis
        ldx #axisy
        ldd #$4850
; keyaxis: A = code for a negative step, B = for a positive one, X = the axis block.
keyaxis std tmp+2
        ldab AXSTEP,x
        bne ka_1
        incb
ka_1    clra
        std tmp
        ldd AXACC,x
        bmi ka_neg
        subd tmp
        bmi ka_done
        std AXACC,x
        ldaa tmp+3
        bra ka_send
ka_neg  addd tmp
        bgt ka_done
        std AXACC,x
        ldaa tmp+2
ka_send psha
        jsr room
        pula
        cmpb #2
        bcs ka_done
        jsr putc
        oraa #$80
        jmp putc
ka_done rts

; buttons: note button edges for the position report, and send them as keys or as reports
; when the button action asks for it.
buttons ldaa btnstate
        eora btnedge
        bne bt_chg
        rts
bt_chg  jsr room
        cmpb #8
        bcs bt_done
        ldaa btnstate
        eora btnedge
        staa tmp+4              ; changed
        ldaa btnstate
        staa btnedge
        ldab tmp+4              ; right (bit 0): down -> 1, up -> 2
        andb #$01
        beq bt_left
        ldab #$01
        bita #$01
        bne bt_r1
        ldab #$02
bt_r1   orab absbtn
        stab absbtn
bt_left ldab tmp+4              ; left (bit 1): down -> 4, up -> 8
        andb #$02
        beq bt_act
        ldab #$04
        bita #$02
        bne bt_l1
        ldab #$08
bt_l1   orab absbtn
        stab absbtn
bt_act  ldab btnact
        bitb #$04
        beq bt_abs
        ldab tmp+4              ; buttons as keys: left $74, right $75
        andb #$02
        beq bt_kr
        ldab #$74
        bita #$02
        bne bt_k1
        orab #$80
bt_k1   psha
        tba
        jsr putc
        pula
bt_kr   ldab tmp+4
        andb #$01
        beq bt_done
        ldab #$75
        bita #$01
        bne bt_k2
        orab #$80
bt_k2   tba
        jmp putc
bt_abs  ldab mmode
        cmpb #1
        bne bt_done
        tst menable
        beq bt_done
        ldab btnact             ; bit 0: report on a press, bit 1: on a release
        anda tmp+4              ; pressed
        beq bt_rel
        bitb #$01
        bne bt_rep
bt_rel  ldaa btnstate
        coma
        anda tmp+4              ; released
        beq bt_done
        bitb #$02
        beq bt_done
bt_rep  jmp c_mquery
bt_done rts

; ---- joystick ---------------------------------------------------------------------------------
; readj1 / readj0: A := the joystick state, bit 7 fire, bits 0-3 up, down, left, right.
; Both keep B.
readj1  pshb
        ldaa P4
        coma
        lsra
        lsra
        lsra
        lsra
        ldab P2
        bitb #$04
        bne rj_done
        oraa #$80
rj_done pulb
        rts
readj0  pshb
        clra
        tst menable             ; port 0 is the mouse's
        bne rj_done
        ldaa P4
        coma
        anda #$0F
        ldab P2
        bitb #$02
        bne rj_done
        oraa #$80
        pulb
        rts

joystick tst jenable
        beq jy_done
        ldaa jmode
        beq jy_event
        cmpa #3
        beq jy_fire
        cmpa #4
        beq jy_event
jy_done rts

jy_event jsr readj1
        cmpa joy1prev
        beq jy_j0
        psha
        jsr room
        pula
        cmpb #2
        bcs jy_done
        staa joy1prev
        psha
        ldaa #$FF
        jsr putc
        pula
        jsr putc
jy_j0   tst menable             ; joystick 0 shares its lines with the mouse
        bne jy_done
        jsr readj0
        cmpa joy0prev
        beq jy_done
        psha
        jsr room
        pula
        cmpb #2
        bcs jy_done
        staa joy0prev
        psha
        ldaa #$FE
        jsr putc
        pula
        jmp putc

; fire button monitoring: joystick 1's fire, eight samples a byte, first sample in bit 7
jy_fire jsr readj1
        asla                    ; C = fire
        rol firebits
        inc firecnt
        ldaa firecnt
        cmpa #8
        bcs jy_done
        clr firecnt
        jsr room
        tstb
        beq jy_done
        ldaa firebits
        jmp putc

; joystick monitoring: every rate x 10 ms the fire buttons, then both joysticks' directions
jy_mon  inc jratecnt
        ldaa jratecnt
        cmpa jrate
        bcs jm_done
        clr jratecnt
        jsr room
        cmpb #2
        bcs jm_done
        jsr readj0
        tab
        andb #$80
        lsrb
        lsrb
        lsrb
        lsrb
        lsrb
        lsrb                    ; bit 1 joystick 0 fire
        anda #$0F
        asla
        asla
        asla
        asla
        staa tmp+4
        jsr readj1
        psha
        anda #$0F
        oraa tmp+4
        staa tmp+4
        pula
        asla                    ; C = joystick 1 fire
        adcb #0
        tba
        jsr putc
        ldaa tmp+4
        jmp putc
jm_done rts

; ---- key matrix -------------------------------------------------------------------------------
; scanrow: scan one row and report its changed keys (as many as fit in the queue). A row is
; read only when at least one report fits, so a read always reports the row's first change.
scanrow jsr room
        tstb
        bne sr_row
        rts
sr_row  ldab row
        cmpb #7
        bcc sr_hi
        ldx #bittab+1           ; rows 1-7: port 3 bit row
        abx
        ldaa 0,x
        coma
        staa P3
        ldaa P1
        ldab #$FF
        stab P3
        bra sr_cmp
sr_hi   ldx #bittab-7           ; rows 8-15: port 4 bit row - 8, driven for the scan only
        abx
        ldaa 0,x
        coma
        ldab #$FF
        stab DDR4
        staa P4                 ; rewrite the latch after the direction change
        ldaa P1
        stab P4
        clr DDR4
sr_cmp  staa tmp                ; columns now, 0 = down
        ldab row
        ldx #keys
        abx
        stx tmp+2
        eora 0,x
        beq sr_next
        staa tmp+1              ; changed columns
        clr tmp+4               ; column
        ldaa #1
        staa tmp+5              ; its mask
sr_bit  ldaa tmp+1
        anda tmp+5
        beq sr_nb
        ldaa row
        asla
        asla
        asla
        adda tmp+4
        tab
        ldx #scantab
        abx
        ldaa 0,x
        beq sr_upd
        psha
        jsr room
        pula
        tstb
        beq sr_next             ; no room: the key is reported at a later scan
        ldab tmp
        andb tmp+5
        beq sr_make
        oraa #$80
sr_make jsr putc
sr_upd  ldx tmp+2
        ldaa 0,x
        eora tmp+5
        staa 0,x
sr_nb   inc tmp+4
        asl tmp+5
        bne sr_bit
sr_next ldab row
        incb
        cmpb #15
        bcs sr_st
        clrb
sr_st   stab row
        rts

bittab  db $01,$02,$04,$08,$10,$20,$40,$80

; scancodes by row and column (0 = no key); Help has its own position, row 15 column 0
scantab db $00,$00,$00,$00,$1D,$00,$00,$00
        db $3B,$00,$00,$00,$00,$2A,$00,$00
        db $3C,$00,$00,$00,$00,$00,$38,$00
        db $3D,$00,$00,$00,$00,$00,$00,$36
        db $3E,$01,$02,$0F,$10,$1E,$60,$2C
        db $3F,$03,$04,$11,$12,$1F,$20,$2D
        db $40,$05,$06,$13,$14,$21,$2E,$2F
        db $41,$07,$08,$15,$22,$23,$30,$31
        db $42,$09,$0A,$16,$17,$24,$25,$32
        db $43,$0B,$0C,$18,$19,$26,$33,$39
        db $44,$0D,$29,$1A,$1B,$27,$34,$3A
        db $61,$0E,$53,$52,$2B,$1C,$28,$35
        db $63,$48,$47,$4B,$50,$4D,$6D,$70
        db $65,$64,$67,$68,$6A,$6B,$6E,$71
        db $62,$66,$69,$4A,$6C,$4E,$6F,$72

; ---- time-of-day clock ------------------------------------------------------------------------
; clocktick: on each output compare match (10 ms) move the compare on, run the joystick
; monitor and count seconds.
clocktick ldaa TCSR
        bita #$40
        beq ct_done
        ldd OCR
        addd #TICKCYCLES
        std OCR                 ; clears the match flag just seen
        ldaa jmode
        cmpa #2
        bne ct_sec
        tst jenable
        beq ct_sec
        jsr jy_mon
ct_sec  inc tick
        ldaa tick
        cmpa #100
        bcs ct_done
        clr tick
        ldx #clock+5            ; seconds
        ldab #$60
        jsr bcdinc
        bcc ct_done
        dex                     ; minutes
        ldab #$60
        jsr bcdinc
        bcc ct_done
        dex                     ; hours
        ldab #$24
        jsr bcdinc
        bcc ct_done
        dex                     ; day
        jsr monthdays
        jsr bcdinc1
        bcc ct_done
        dex                     ; month
        ldab #$13
        jsr bcdinc1
        bcc ct_done
        dex                     ; year
        ldab #$FF
        jmp bcdinc
ct_done rts

; bcdinc / bcdinc1: add 1 in BCD to the byte at X; on reaching B (or passing 99) it becomes
; 0 / 1 and C is set.
bcdinc1 ldaa #1
        bra bcdgo
bcdinc  clra
bcdgo   staa tmp
        ldaa 0,x
        adda #1
        daa
        bcs bi_wrap
        cba
        beq bi_wrap
        staa 0,x
        clc
        rts
bi_wrap ldaa tmp
        staa 0,x
        sec
        rts

; monthdays: B := the number of days of the clock's month plus one, in BCD.
monthdays ldab clock+1
        cmpb #$10
        bcs md_1
        subb #6
md_1    tstb
        beq md_bad
        cmpb #13
        bcc md_bad
        pshx
        ldx #daystab-1
        abx
        ldab 0,x
        pulx
        cmpb #$29
        bne md_done
        ldaa clock              ; February: leap years are those divisible by 4
        lsra
        lsra
        lsra
        anda #$1E
        staa tmp+1
        ldaa clock
        anda #$0F
        adda tmp+1
        anda #$03
        bne md_done
        ldab #$30
md_done rts
md_bad  ldab #$32
        rts

daystab db $32,$29,$32,$31,$32,$31,$32,$32,$31,$32,$31,$32

; ---- vectors ----------------------------------------------------------------------------------
        * = $FFEE
        dw warm                 ; TRAP (undefined opcode)
        dw warm,warm,warm,warm  ; serial, timer overflow, output compare, input capture
        dw warm,warm,warm       ; $FFF8, SWI, NMI
        dw start                ; reset
