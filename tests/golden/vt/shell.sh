cd /usr/share/doc/coreutils 2>/dev/null || cd /
ls --color=always -la /usr/share/doc/tmux /usr/share/doc/nano
printf 'name\tsize\tkind\nnattern\t120\tprogram\nledger\t80\tprogram\n'
printf 'A long line: %s\n' "$(seq -s ' ' 1 40)"
printf 'UTF-8: \xc3\xa4\xc3\xb6\xc3\xbc \xe2\x94\x8c\xe2\x94\x80\xe2\x94\x90 \xce\xb1\xce\xb2 \xe2\x82\xac \xe4\xb8\xad\xe6\x96\x87 \xf0\x9f\x98\x80 end\n'
grep --color=always -n 'ledger' /etc/services /dev/null | head -3
printf '\033[1;32mgreen bold\033[0m \033[4munder\033[0m \033[7mreverse\033[0m \033[38;5;208morange\033[0m \033[48;2;0;0;200mrgb\033[0m\n'
