'A ''' a
 nop 'a
'''
